#pragma once
// The question asked before generating a configuration that can never be undone: titled "Lock the
// configuration for good?", it names the consequence and the lock-out settings that are set. Only
// "Lock and generate" proceeds; the default button cancels.

#include "nonmain/lockout_guard.h"

class QWidget;

namespace pellidor {

// Shows the question as a modal dialog over parent and waits for the answer: true only for
// "Lock and generate".
bool confirmIrreversible(QWidget* parent, const LockOutJudgement& judgement);

}  // namespace pellidor
