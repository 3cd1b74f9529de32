// The main window's linker handlers: the linker window, its folder choice and generation.
#include "shell/mainapp.h"

namespace pellidor {

void MainApp::create_linker()
{
}

}  // namespace pellidor
