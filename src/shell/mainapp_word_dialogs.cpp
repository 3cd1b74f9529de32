// The main window's word dialog handlers.
#include "shell/mainapp.h"

namespace pellidor {

void MainApp::onWordButton(const QString&)
{
}

}  // namespace pellidor
