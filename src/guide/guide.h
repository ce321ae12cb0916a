// Guide file access: the whole interface of the guide module.
#pragma once

#include "guide/decode.h"
#include "guide/entry.h"
#include "guide/guide_file.h"
#include "guide/marks.h"
#include "guide/record.h"
#include "guide/registry.h"
#include "guide/search.h"
#include "guide/types.h"
