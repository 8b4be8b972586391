/*
 * Passes a report text to the form registry's "Form9" window, when that window is a ReportViewer.
 */
#include "common/report_viewer.h"

#include "common/form_base.h"
#include "common/form_registry.h"

namespace qm {

void showReport(const QString& text) {
    if (auto* viewer = dynamic_cast<ReportViewer*>(forms().load(QStringLiteral("Form9"))))
        viewer->presentReport(text);
}

} // namespace qm
