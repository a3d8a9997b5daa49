#pragma once
// One poll of the UPS through the library, written out for people and for scripts: the events
// it brought, then every snapshot member and every readable data item.

#include <ostream>

#include "devgate/Devgate.h"

namespace upssim {

void PrintPoll(CEventGenerator& generator, std::ostream& out);

}  // namespace upssim
