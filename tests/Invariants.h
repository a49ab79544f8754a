// What must hold after every event, whatever the pupil did.
#pragma once

#include "screens/Program.h"

#include <QString>

// An empty text when all holds, else what is broken.
QString checkInvariants(const Program& program);
