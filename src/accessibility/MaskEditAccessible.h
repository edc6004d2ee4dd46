#pragma once

class QAccessibleInterface;
class TMaskEdit;

// The date field's interface for assistive tools.
QAccessibleInterface *CreateMaskEditAccessible(TMaskEdit *maskEdit);
