// Stand-ins for members whose concerns are not built yet: the converter probe. It does
// nothing (the build stays unknown) until its concern replaces it.
#include "backend/backend.h"

void Backend::probeConverter() {}
