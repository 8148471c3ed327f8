#pragma once

#include "device/link/Transfers.h"

#include <QString>

#include <functional>

class QWidget;

namespace r27 {

// Runs one keypad transfer off the user-interface thread. The transfer runs on a worker thread with a
// TransferMonitor, while a modal progress dialog over `owner` follows it and the window keeps repainting;
// the dialog keeps the user from starting anything else. RunTransfer returns only once the worker has
// ended, so that its caller finds the device object as the worker left it and shows its messages on the
// user-interface thread. Returns whether the user asked to cancel; whether the transfer heeded that is for
// the transfer's outcome to say.
bool RunTransfer(QWidget* owner, const QString& tag, const QString& caption,
                 const std::function<void(const TransferMonitor&)>& transfer);

} // namespace r27
