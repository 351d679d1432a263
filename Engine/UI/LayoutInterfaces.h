#pragma once
// The layout system's roles, implemented by components next to Engine::Component.
//
// - ILayoutElement: reports min, preferred and flexible sizes (a value below 0 means "no
//   opinion"). Horizontal inputs are computed for the whole subtree before vertical ones, so
//   a text can wrap to the width it was given.
// - ILayoutController: sets sizes and positions (ILayoutGroup: of its children;
//   ILayoutSelfController: of its own rectangle).
// - ILayoutIgnorer: an element that layout groups leave alone.

namespace Engine {

class ILayoutElement {
public:
    virtual ~ILayoutElement() = default;
    virtual void CalculateLayoutInputHorizontal() {}
    virtual void CalculateLayoutInputVertical() {}
    virtual float minWidth() const { return -1.0f; }
    virtual float preferredWidth() const { return -1.0f; }
    virtual float flexibleWidth() const { return -1.0f; }
    virtual float minHeight() const { return -1.0f; }
    virtual float preferredHeight() const { return -1.0f; }
    virtual float flexibleHeight() const { return -1.0f; }
    virtual int layoutPriority() const { return 0; }
};

class ILayoutController {
public:
    virtual ~ILayoutController() = default;
    virtual void SetLayoutHorizontal() = 0;
    virtual void SetLayoutVertical() = 0;
};

class ILayoutGroup : public ILayoutController {};
class ILayoutSelfController : public ILayoutController {};

class ILayoutIgnorer {
public:
    virtual ~ILayoutIgnorer() = default;
    virtual bool ignoreLayout() const = 0;
};

}  // namespace Engine
