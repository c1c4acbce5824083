#include "system/com_apartment.h"

#include <windows.h>
#include <objbase.h>

bool ComApartmentBegin() { return SUCCEEDED(CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED)); }

void ComApartmentEnd() { CoUninitialize(); }
