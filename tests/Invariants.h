// SPDX-License-Identifier: GPL-3.0-or-later
// What must hold after every event, whatever the pupil did.
#pragma once

#include "screens/Program.h"

#include <QString>

// An empty text when all holds, else what is broken.
QString checkInvariants(const Program& program);

// A drag of the pointer runs only while a mouse button is held (one the
// keyboard picked up runs without, until a press). The desk learns of a
// button that went up where it could not see it from the next pointer
// event, so this holds after every pointer event that reached the desk.
QString checkDragNeedsAButton(const Desk& desk);
