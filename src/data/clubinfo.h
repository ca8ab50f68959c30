#pragma once
// The club's details now live with the other settings rows.
#include "data/settingrows.h"
