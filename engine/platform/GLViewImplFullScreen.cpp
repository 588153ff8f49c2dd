/*
 * Full screen requests give the same view as create, at default size.
 */
#include "engine/platform/GLViewImpl.h"

namespace engine {

GLViewImpl* GLViewImpl::createWithFullScreen(const std::string& viewName) { return create(viewName); }

} // namespace engine
