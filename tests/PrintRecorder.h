// SPDX-License-Identifier: GPL-3.0-or-later
// A printer that keeps every call in order instead of printing, so the
// suites see what the certificate would put on paper.
#pragma once

#include "platform/Printing.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class PrintRecorder {
public:
    struct Call {
        enum Kind { BeginJob, SetFont, DrawText, EndJob, Abort } kind = BeginJob;
        QString text = {}; // face for SetFont, text for DrawText
        int x = 0; // points for SetFont
        int y = 0;
        bool operator==(const Call&) const = default;
    };

    std::vector<Call> calls;
    // When set, calls of the kind failingCall fail with this text instead
    // of being recorded.
    QString failure;
    Call::Kind failingCall = Call::BeginJob;
    // Runs after each recorded call, so a test can act while a job runs.
    std::function<void(const Call&)> observer;

    std::unique_ptr<Printer> printer();
};
