#pragma once
// The port setting of the GUI: a port named here is the one find_NUVR_COM returns, instead of the
// port whose description names the probe. It serves a probe whose port is described otherwise,
// and devsim. The environment variable wins over the settings file:
//   PELLIDOR_PORT=/dev/pts/5
//   [Serial]
//   Port=COM7            (in the user's Pellidor.ini)

#include "link/port_lister.h"

#include <QString>
#include <memory>

class QSettings;

namespace pellidor {

// PELLIDOR_PORT when set and not empty, else the Port key of group [Serial] in settings; empty
// text when neither names a port.
QString configuredPort(const QSettings& settings);

// The lister of the GUI's serial link: the configured port (from the user's Pellidor.ini),
// described as the probe's, or the system's ports when no port is configured.
std::shared_ptr<const PortLister> guiPortLister();

}  // namespace pellidor
