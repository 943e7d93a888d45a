/*
 * Defines the step log's pointer, null so that tracing starts off.
 */
#include "shell/StartTrace.h"

std::vector<std::string>* StartTrace = nullptr;
