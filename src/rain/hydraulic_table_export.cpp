#include "rain/hydraulic_table_window.h"

// Saving the table as text or spreadsheet is not built yet: the command does nothing.
void Form13d::Command3_Click() {}
