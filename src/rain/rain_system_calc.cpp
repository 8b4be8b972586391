#include "rain/rain_system_window.h"

// The calculation, the report, the multi-outlet working lists and the pipe check of the roof and
// estimate face.

void Form13a::Command1_Click() {}

void Form13a::Command3_Click() {}

void Form13a::Combo5_Click() {}

void Form13a::Check1_Click() {}
