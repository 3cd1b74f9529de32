/*
 * Copies the flash between a FlashModel and a raw file whose first byte belongs to the flash's
 * start address.
 */
#include "devsim/flash_file.h"

#include "common/atomic_files.h"
#include "common/error.h"
#include "common/text_file.h"

#include <QFileInfo>

namespace devsim {

void loadFlash(FlashModel& flash, const QString& path)
{
    if (!QFileInfo::exists(path))
        return;
    const QByteArray bytes = pellidor::readWholeFile(path);
    // Loaded bytes count as programmed, 0xFF too, so their sectors need erasing before new data; a
    // shorter file leaves the rest erased.
    if (bytes.size() > qint64(flash.size()) || flash.program(flash.start(), bytes) != 0)
        throw pellidor::Error(QStringLiteral("flash file %1 holds %2 bytes; the flash has %3")
                                  .arg(path)
                                  .arg(bytes.size())
                                  .arg(flash.size()));
}

void saveFlash(const FlashModel& flash, const QString& path)
{
    pellidor::writeAllOrNothing({{path, flash.read(flash.start(), static_cast<int>(flash.size()))}});
}

}  // namespace devsim
