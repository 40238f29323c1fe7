#include "libcfg/isyscfgsettings.h"

ISysCfgSettings::~ISysCfgSettings() = default;

bool ISysCfgSettings::queryFlag() { return false; }
