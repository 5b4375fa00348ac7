// A stand-in for the system's PASSWORD.CPL, for the tests only: it answers the
// password check from the file "korvane-password-answer.txt" beside it ("right"
// or anything else) and records in "korvane-password.log" beside it that it
// was loaded and whom it was asked about. Without an answer file it does not
// load, as on a system that has none.
#include <windows.h>

#include <cstdio>
#include <cstring>

namespace {

wchar_t folder[MAX_PATH];

void Beside(const wchar_t* name, wchar_t* path) {
  lstrcpynW(path, folder, MAX_PATH);
  lstrcatW(path, name);
}

void Record(const char* line) {
  wchar_t path[MAX_PATH];
  Beside(L"korvane-password.log", path);
  if (FILE* log = _wfopen(path, L"a")) {
    std::fputs(line, log);
    std::fclose(log);
  }
}

bool AnswerIsRight(bool* exists) {
  wchar_t path[MAX_PATH];
  Beside(L"korvane-password-answer.txt", path);
  FILE* file = _wfopen(path, L"r");
  *exists = file != nullptr;
  if (!file) return false;
  char answer[16] = {};
  std::fgets(answer, sizeof answer, file);
  std::fclose(file);
  return std::strncmp(answer, "right", 5) == 0;
}

}  // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
  if (reason != DLL_PROCESS_ATTACH) return TRUE;
  const DWORD length = GetModuleFileNameW(instance, folder, MAX_PATH);
  DWORD slash = length;
  while (slash > 0 && folder[slash - 1] != L'\\') --slash;
  folder[slash] = 0;
  Record("load\n");
  bool exists = false;
  AnswerIsRight(&exists);
  return exists ? TRUE : FALSE;
}

// Non-zero when the password was right.
extern "C" BOOL WINAPI VerifyScreenSavePwd(HWND window) {
  char line[64];
  std::snprintf(line, sizeof line, "verify %lu\n", static_cast<unsigned long>(reinterpret_cast<UINT_PTR>(window)));
  Record(line);
  bool exists = false;
  return AnswerIsRight(&exists) ? TRUE : FALSE;
}
