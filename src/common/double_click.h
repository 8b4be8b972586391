#pragma once

#include <QEvent>
#include <QObject>
#include <QWidget>

#include <functional>
#include <utility>

namespace qm {

// Runs `handler` when `widget` is double-clicked (its DblClick); the double click goes no further.
inline void onDoubleClick(QWidget* widget, std::function<void()> handler) {
    class Filter : public QObject {
    public:
        Filter(QObject* parent, std::function<void()> run) : QObject(parent), run_(std::move(run)) {}

    protected:
        bool eventFilter(QObject* /*watched*/, QEvent* event) override {
            if (event->type() != QEvent::MouseButtonDblClick)
                return false;
            run_();
            return true;
        }

    private:
        std::function<void()> run_;
    };
    widget->installEventFilter(new Filter(widget, std::move(handler)));
}

} // namespace qm
