#include <emscripten/bind.h>

#include "web/web_session.h"

// What the page's worker may call.
EMSCRIPTEN_BINDINGS(orvendel) {
    emscripten::class_<orvendel::WebSession>("WebSession")
        .constructor<>()
        .function("blank", &orvendel::WebSession::Blank)
        .function("chooseImage", &orvendel::WebSession::ChooseImage)
        .function("slotsForLooseFiles", &orvendel::WebSession::SlotsForLooseFiles)
        .function("prediction", &orvendel::WebSession::Prediction)
        .function("chooseCombineDat", &orvendel::WebSession::ChooseCombineDat)
        .function("combine", &orvendel::WebSession::Combine);
}
