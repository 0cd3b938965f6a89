#pragma once
// Lets the analyser's other threads run between the stages of a long integration.
void IntegratorYield(unsigned long milliseconds);
