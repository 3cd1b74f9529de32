#pragma once
// The flash kept in a file between runs of the devsim program: the raw bytes from the flash's start.

#include "devsim/flash_model.h"

#include <QString>

namespace devsim {

// Programs the file's bytes from the flash's start; a file that does not exist leaves the flash
// erased. Throws pellidor::Error when the file cannot be read or is larger than the flash.
void loadFlash(FlashModel& flash, const QString& path);

// Writes every byte of the flash to the file. Throws pellidor::Error when it cannot.
void saveFlash(const FlashModel& flash, const QString& path);

}  // namespace devsim
