#pragma once

#include <QWidget>

namespace r27 {

class DeviceConfiguration;
class CFormViewFn1;
class CFormViewFn2;

// The key page of layer Default; an FN function assigned here also reaches the FN1 and FN2 pages.
class CFormViewDefault : public QWidget {
    Q_OBJECT
public:
    explicit CFormViewDefault(QWidget* parent = nullptr);

    void SetDefaultKeys();
    void ReloadKeys();

    DeviceConfiguration* device = nullptr;
    CFormViewFn1* fn1Page = nullptr;
    CFormViewFn2* fn2Page = nullptr;
};

} // namespace r27
