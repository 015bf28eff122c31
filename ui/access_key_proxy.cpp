/*
 * Turns a click on the hidden button into focus and an animated click on Target, while both exist.
 */
#include "ui/access_key_proxy.h"

#include <QLabel>

namespace orvendel {

AccessKeyProxy::AccessKeyProxy(QLabel* Label, QAbstractButton* Target) : QAbstractButton(Label) {
    setFocusPolicy(Qt::NoFocus);
    hide();
    Label->setBuddy(this);
    connect(this, &QAbstractButton::clicked, Target, [Target] {
        Target->setFocus(Qt::ShortcutFocusReason);
        Target->animateClick();
    });
}

}  // namespace orvendel
