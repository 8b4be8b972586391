#include "rain/detailed_face_window.h"

void Form13b::Command1_Click() {
    // 计 算: the segment chain over the segments of the segment input window.
}
