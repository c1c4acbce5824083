// The user32 and comctl32 calls of the engine's windows that carry text or whose wide and
// narrow forms differ: wide on the NT family, narrow (converted) on the 9x family. A window
// class registered here gets the same family's messages, so every call on its windows must go
// through these functions.
#pragma once

#include <windows.h>

#include "foundation/strings.h"

// Registers a window class (arrow cursor, the given background brush). Returns true when the
// class exists afterwards (also when it was registered before).
bool RegisterWindowClassFor(const WideString& className, HINSTANCE instance, WNDPROC procedure,
                            HBRUSH background);
// CreateWindowEx; null on failure.
HWND CreateWindowFor(DWORD exStyle, const WideString& className, const WideString& text,
                     DWORD style, int x, int y, int width, int height, HWND parent, HMENU menu,
                     HINSTANCE instance, void* parameter);
LRESULT DefaultWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
LRESULT SendWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// True when the message was queued.
bool PostWindowMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// The window's user data (GWLP_USERDATA); null when none.
void* WindowData(HWND window);
void SetWindowData(HWND window, void* data);
// True when the window's class name equals className (A-Z folded).
bool IsWindowOfClass(HWND window, const WideString& className);

// True when the system took the text.
bool SetWindowTextFor(HWND window, const WideString& text);
// The window's text; empty when it has none or the window is gone.
WideString WindowTextOf(HWND window);

// A font of that face, character height in pixels and weight; null when the system refuses.
HFONT CreateFontFor(const WideString& face, int height, int weight);

// List views. Returns the new column's or item's index, -1 on failure.
int InsertListViewColumn(HWND list, int width);
int InsertListViewItem(HWND list, int index, const WideString& text);
// The item's text; empty for an index without item.
WideString ListViewItemText(HWND list, int index);

// Waits for the next message of the calling thread and dispatches it (keyboard navigation
// for the top-level window of dialogClass it belongs to). 1 after a message, 0 at WM_QUIT
// (which stays consumed), -1 when the system reports an error.
int DispatchNextMessage(const WideString& dialogClass);
// Dispatches every message already queued for the calling thread without waiting. Returns
// false when a WM_QUIT was met (it is posted again for the caller's loop).
bool DispatchPendingMessages();
