// The product's name and version, shown in its window and its title.
#pragma once

constexpr wchar_t kProductName[] = L"Auralis2";
constexpr wchar_t kProductVersion[] = L"2.0.0";
// The class of the player's main window; setup helpers look for it by this name.
constexpr wchar_t kPlayerWindowClass[] = L"Auralis2PlayerWindow";
