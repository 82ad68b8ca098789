// What happened to one plug-in instance, in the order the chains are written: the report row
// FxSlotText (model/plugin_record.h) under its older name.
#pragma once
#include "model/plugin_record.h"

using PluginOutcome = FxSlotText;
