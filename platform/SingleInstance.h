// SPDX-License-Identifier: MIT
// One running copy per settings folder. Two copies on one Korvalen.ini would ring twice, fight
// over the master volume and overwrite each other's settings; copies in different folders are
// no trouble. A later start in the same folder asks the running copy to show its window and
// ends; a copy that holds the folder but does not answer must not leave the user without an
// alarm clock, so a later start then runs beside it.
#pragma once

#include <QObject>
#include <QString>

class SingleInstance : public QObject {
    Q_OBJECT
public:
    enum Claim {
        First,          // this copy owns the folder
        AlreadyRunning, // another copy owns it and was asked to show itself
        Unanswered,     // another copy holds the folder but did not answer (see error()); this one runs
        Unguarded,      // the folder could not be claimed (see error()); the copy runs anyway
    };

    using QObject::QObject;
    ~SingleInstance() override = default;

    // Claims the folder this object was made for; called once, before the settings are read.
    virtual Claim claim() = 0;
    // Starts answering later starts (after a claim that let this copy run). The program calls
    // it once its window is on screen: a later start keeps trying to reach this copy for a
    // few seconds meanwhile. False when later starts cannot reach this copy (see error()).
    virtual bool listen() = 0;
    // Why the last claim() was Unanswered or Unguarded, or why this copy cannot be reached.
    virtual QString error() const = 0;

Q_SIGNALS:
    // A later start in the same folder asked for the window.
    void showRequested();
};
