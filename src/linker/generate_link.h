#pragma once
// Generates the per-slot linker command files and the device header.

#include "common/clock.h"

#include <QString>

class Generate_link {
public:
    explicit Generate_link(const pellidor::Clock& clock);
    QString time_str;  // the date taken when this instance was created
};
