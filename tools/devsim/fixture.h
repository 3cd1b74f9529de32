#pragma once
// The fixture of a production line, played behind one line: the board in it is taken out and new
// ones are put in by commands, one a line:
//   out                     the board is taken out: the line goes silent
//   in [board options]      a new board is put in: as the product's board (the devsim program's own
//                           board options), changed by the board options given (options.h)
// A board that comes with --flash FILE starts from FILE's bytes and leaves its flash there when it
// goes (or when the fixture ends), so it can be checked by hand or put in again later.

#include "devsim/device.h"

#include <QString>

namespace devsim {

class Fixture {
public:
    // product: what a board put in is unless told otherwise; flashFile: where the board in the
    // fixture now keeps its flash, empty when nowhere.
    explicit Fixture(const DeviceConfig& product = {}, QString flashFile = {})
        : product_(product), flashFile_(std::move(flashFile))
    {
    }

    // Runs one command on the device and returns a line that says what happened ("board out").
    // Throws pellidor::Error for a command it does not know or cannot carry out; the board in the
    // fixture is then as it was.
    QString run(const QString& command, Device& device);

    // The fixture ends: the board in it leaves its flash in its file, if it has one.
    void end(const Device& device) const;

private:
    DeviceConfig product_;
    QString flashFile_;
};

}  // namespace devsim
