#pragma once

#include <QString>

namespace qm {

// What the report window offers every calculator: take a report text, replacing the previous one,
// and show it.
class ReportViewer {
public:
    virtual ~ReportViewer() = default;
    virtual void presentReport(const QString& text) = 0;
};

// ReportToViewer: loads the report window "Form9" if needed, puts the text in and shows it.
void showReport(const QString& text);

} // namespace qm
