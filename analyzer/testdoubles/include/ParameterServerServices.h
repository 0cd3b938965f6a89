#pragma once
// Services of the parameter server.

// 4.03 plus the build number / 10^7.
double GetSoftwareVersion();
// The internal parameter read; presets both outputs to -1; 0 for success.
unsigned long ReadParam_i(unsigned long ConnectionClass, unsigned long MethodID, unsigned long Channel,
                          unsigned long StepID, unsigned long ParmID, double* realvalue, long* intvalue);
