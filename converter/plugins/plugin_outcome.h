// What happened to one plug-in instance, in the order the chains are written: the report row
// FxSlotText (plugins/plugin_record.h) under its older name.
#pragma once
#include "plugins/plugin_record.h"

using PluginOutcome = FxSlotText;
