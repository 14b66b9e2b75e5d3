// The selection mark of a choice button.
#include "session/IndicationMarks.h"

#include "platform/Node.h"

void IndicationMarks::OnEnable() {
    ResetMark();
}

void IndicationMarks::Paint(qv::Color color) {
    qv::Node* image = btnImage ? btnImage : &node();
    image->visual.color = color;
}

void IndicationMarks::SetMark() {
    // Drops a reset still pending from an earlier topic mark, which would wipe this mark too soon.
    CancelInvoke("ResetMark");
    Paint(kMarked);
}

void IndicationMarks::SetTopicMark() {
    SetMark();
    // SetMark has cancelled any older timer, so each tap gets its full second.
    Invoke("ResetMark", kTopicMarkSeconds, [this] { ResetMark(); });
}

void IndicationMarks::ResetMark() {
    CancelInvoke("ResetMark");
    Paint(kPlain);
}
