// The main window's download handlers: status query, the two file choices and the download.
#include "shell/mainapp.h"

namespace pellidor {

void MainApp::buildStartAppPack()
{
}

void MainApp::Check_app()
{
}

void MainApp::choosefile()
{
}

void MainApp::choosefile1()
{
}

void MainApp::download()
{
}

quint32 MainApp::crc32(const QByteArray&) const
{
    return 0;
}

}  // namespace pellidor
