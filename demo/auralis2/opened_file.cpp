#include "opened_file.h"

namespace {

std::wstring LastPart(const std::wstring& path) {
  const size_t slash = path.find_last_of(L"\\/");
  return slash == std::wstring::npos ? path : path.substr(slash + 1);
}

std::wstring SystemText(DWORD code) {
  wchar_t* text = nullptr;
  const DWORD length = FormatMessageW(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
  std::wstring result = length && text ? std::wstring(text, length) : L"error " + std::to_wstring(code);
  if (text) LocalFree(text);
  while (!result.empty() && (result.back() == L'\n' || result.back() == L'\r' || result.back() == L' '))
    result.pop_back();
  return result;
}

}  // namespace

OpenedFile OpenForPlaying(const std::wstring& path) {
  OpenedFile file;
  file.path = path;
  file.name = LastPart(path);
  HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (handle == INVALID_HANDLE_VALUE) {
    file.error = GetLastError();
    return file;
  }
  LARGE_INTEGER size;
  if (GetFileSizeEx(handle, &size)) {
    file.size = static_cast<uint64_t>(size.QuadPart);
    file.opened = true;
  } else {
    file.error = GetLastError();
  }
  CloseHandle(handle);
  return file;
}

std::wstring Describe(const OpenedFile& file) {
  if (file.opened) {
    const wchar_t* unit = file.size == 1 ? L" byte" : L" bytes";
    return file.name + L" - " + std::to_wstring(file.size) + unit;
  }
  return L"Cannot open " + file.path + L": " + SystemText(file.error);
}
