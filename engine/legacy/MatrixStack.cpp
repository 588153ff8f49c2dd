/*
 * Forwards each old matrix call to the director's model-view stack; no state is kept here, so
 * callers must pair every push with a pop themselves.
 */
#include "engine/legacy/MatrixStack.h"

#include "engine/base/Director.h"

namespace engine {

namespace {
constexpr auto kModelView = Director::MATRIX_STACK_TYPE::MATRIX_STACK_MODELVIEW;
}

void kmGLPushMatrix() { Director::getInstance()->pushMatrix(kModelView); }

void kmGLPopMatrix() { Director::getInstance()->popMatrix(kModelView); }

void kmGLTranslatef(float x, float y, float z) {
    Mat4 translation;
    Mat4::createTranslation(x, y, z, &translation);
    Director::getInstance()->multiplyMatrix(kModelView, translation);
}

void kmGLLoadMatrix(const Mat4& matrix) { Director::getInstance()->loadMatrix(kModelView, matrix); }

} // namespace engine
