#include "linker/generate_link.h"

Generate_link::Generate_link(const pellidor::Clock& clock) : time_str(clock.today().toString(Qt::ISODate)) {}
