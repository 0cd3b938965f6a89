// The archive's start on its own, so that a program linking the real archive before the doubles
// takes the real one and still finds the other results-archive doubles here.
#include "Answer.h"
#include "ResultsArchiveServices.h"

void FerrimontAPIInit() { doubles::note(__func__); }
