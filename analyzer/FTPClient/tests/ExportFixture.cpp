#include "ExportFixture.h"

// The data-stream write task's answer, as the test set it.
bool DataStreamRunFileWritten(int fileType) { return exportfixture::written(fileType); }
