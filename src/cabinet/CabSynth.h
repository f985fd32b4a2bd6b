#pragma once

// The cabinet synthesiser: description texts, the physical model, the renderer, the IR
// builder and the request jobs.
#include "cabinet/BassCatalog.h"
#include "cabinet/Biquad.h"
#include "cabinet/BinContext.h"
#include "cabinet/BuiltInTables.h"
#include "cabinet/Cab.h"
#include "cabinet/CabRender.h"
#include "cabinet/CabRequest.h"
#include "cabinet/Catalog.h"
#include "cabinet/DescriptionTable.h"
#include "cabinet/DescriptionTexts.h"
#include "cabinet/GuitarCatalog.h"
#include "cabinet/IrBuilder.h"
#include "cabinet/IrCache.h"
#include "cabinet/PairRenderer.h"
#include "cabinet/RenderMemory.h"
#include "cabinet/Shot.h"
#include "cabinet/State.h"
#include "cabinet/WavImage.h"
