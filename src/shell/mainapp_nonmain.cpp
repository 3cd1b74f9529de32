// The main window's non-main configuration handlers: the editor, the family dialog, the word
// dialogs and generation.
#include "shell/mainapp.h"

namespace pellidor {

void MainApp::create_non_main_txt()
{
}

}  // namespace pellidor
