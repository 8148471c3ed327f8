#pragma once

#include <QWidget>

namespace r27 {

class DeviceConfiguration;

// The key page of layer FN1.
class CFormViewFn1 : public QWidget {
    Q_OBJECT
public:
    explicit CFormViewFn1(QWidget* parent = nullptr);

    void SetDefaultKeys();
    void ReloadKeys();

    DeviceConfiguration* device = nullptr;
};

} // namespace r27
