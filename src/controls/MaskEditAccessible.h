#pragma once

class QAccessibleInterface;
class QObject;

// The date field's interface for assistive tools (a TMaskEdit); the factory that
// InstallLineEditAccessibility puts in place hands it out.
QAccessibleInterface *CreateMaskEditAccessible(QObject *maskEdit);
