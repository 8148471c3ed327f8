#pragma once

#include <QWidget>

namespace r27 {

class DeviceConfiguration;

// The key page of layer FN2.
class CFormViewFn2 : public QWidget {
    Q_OBJECT
public:
    explicit CFormViewFn2(QWidget* parent = nullptr);

    void SetDefaultKeys();
    void ReloadKeys();

    DeviceConfiguration* device = nullptr;
};

} // namespace r27
