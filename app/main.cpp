#include <clocale>
#include <new>

#include "app/desk_app.h"

namespace {

// The single application object lives in static storage; its destructor runs
// at the end of the program without the storage being freed.
alignas(TDeskApp) unsigned char applicationStorage[sizeof(TDeskApp)];

}  // namespace

int main() {
  // Only the character type comes from the user's locale, for the terminal's
  // encoding; numbers and everything else keep the C rules.
  std::setlocale(LC_CTYPE, "");
  auto* application = new (applicationStorage) TDeskApp;
  application->About();
  application->Run();
  application->~TDeskApp();
  return 0;
}
