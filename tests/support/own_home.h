#pragma once

#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

// While alive, the test program and whatever it starts have a home of their own, a temporary folder that
// goes with it: what Qt's test mode keeps under the home (~/.qttest), and anything else a test or a
// library writes there, never reaches the home of the user running the tests.
class OwnHome {
public:
    OwnHome() {
        if (dir_.isValid())
            ::setenv("HOME", QFile::encodeName(dir_.path()).constData(), 1);
    }
    OwnHome(const OwnHome&) = delete;
    OwnHome& operator=(const OwnHome&) = delete;

private:
    QTemporaryDir dir_;
};
