#pragma once
// An application image in memory, as Get_files::get_firmware delivers it.

#include <QStringList>

// Its text lines in order, each keeping its line break ("\n").
using TxtImage = QStringList;
