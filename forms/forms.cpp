/*
 * Implements the form layer: a borderless top-level Form that paints its own background and the
 * graphic controls registered with it, windowed controls whose messages all pass through a
 * replaceable WindowProc, push buttons, message-only-window timers and the application's message
 * loop. Windows of classes registered here reach ClassMessage through the class procedure, while
 * BUTTON windows reach Receive through a subclass; both routes end in WindowProc. A control's
 * WM_COMMAND is reposted to its form as a registered message and handed back to the control, found
 * again by its window, so a click handler runs only after the control has returned. Dispatch
 * offers each key down to the owning form's OnShortcut before translating and dispatching it.
 */
#include "forms/forms.h"

#include <algorithm>

#include "forms/text_lines.h"
#include "win32/device_context.h"

namespace forms {

using win32::SelectionGuard;
using win32::UniqueBrush;
using win32::UniqueDc;

// A colour with the high bit set names a system colour, and its low byte is the GetSysColor index,
// so clBtnFace becomes GetSysColor(COLOR_BTNFACE). Any other value keeps only its low 24 bits.
// kNoColor also has the high bit set, which is why Label::Paint tests for it before filling.
COLORREF ColorToRgb(Color color) {
  return (color & kSystemColor) ? GetSysColor(static_cast<int>(color & 0xFF)) : (color & 0xFFFFFF);
}

// The brush is created for this one fill and released by its owner when the function returns,
// after FillRect has used it.
void FillSolid(HDC dc, const RECT& rect, Color color) {
  const UniqueBrush brush(CreateSolidBrush(ColorToRgb(color)));
  FillRect(dc, &rect, brush.get());
}

// A negative lfHeight asks for that character height in pixels, as FontSpec's default -11 does.
// Every field not set here stays zero from value-initialisation, which leaves GDI's defaults.
// lstrcpynW cuts the face name to LF_FACESIZE - 1 characters and always terminates it.
win32::UniqueFont CreateFontFor(const FontSpec& font) {
  LOGFONTW description{};
  description.lfHeight = font.Height;
  description.lfWeight = font.Bold ? FW_BOLD : FW_NORMAL;
  description.lfCharSet = DEFAULT_CHARSET;
  description.lfQuality = DEFAULT_QUALITY;
  lstrcpynW(description.lfFaceName, font.Name.c_str(), LF_FACESIZE);
  return win32::UniqueFont(CreateFontIndirectW(&description));
}

namespace {
constexpr wchar_t kTimerClass[] = L"FormsTimerWindow";
// Each Timer has a message-only window of its own, so one id per window suffices.
constexpr UINT_PTR kTimerId = 1;
// Marks a top-level window as a form, for the keyboard shortcuts of its child windows.
constexpr wchar_t kFormProperty[] = L"FormsForm";

// A control's WM_COMMAND, posted back to its form to be handled from the message loop.
UINT ControlNotificationMessage() {
  // A registered message id is fixed only at run time, so it is obtained once, on first use, and
  // kept in the function-local static.
  static const UINT message = RegisterWindowMessageW(L"FormsControlNotification");
  return message;
}

// If GetClassInfoExW succeeds, the class already exists in this module, and a second form or timer
// of the same class reuses it; the style and procedure of that later call are then ignored. The
// icon is the module's resource named MAINICON.
void RegisterClassOnce(const wchar_t* name, WNDPROC procedure, UINT style = 0) {
  WNDCLASSEXW windowClass{};
  windowClass.cbSize = sizeof windowClass;
  if (GetClassInfoExW(GetModuleHandleW(nullptr), name, &windowClass)) return;
  windowClass.style = style;
  windowClass.lpfnWndProc = procedure;
  windowClass.hInstance = GetModuleHandleW(nullptr);
  windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
  windowClass.lpszClassName = name;
  windowClass.hIcon = LoadIconW(GetModuleHandleW(nullptr), L"MAINICON");
  RegisterClassExW(&windowClass);
}
}  // namespace

// ---- graphic controls

GraphicControl::GraphicControl(Form& owner) : Control(owner) { owner.graphicControls_.push_back(this); }

// A graphic control has no window, so the form's client area under its bounds is invalidated
// instead, without erasing, because Form paints its whole background itself. Before the form has a
// window there is nothing to invalidate.
void GraphicControl::Invalidate() {
  if (!Owner().Handle()) return;
  const RECT bounds = BoundsRect();
  InvalidateRect(Owner().Handle(), &bounds, FALSE);
}

// The label is invalidated both before and after the change, because FitToText may move or resize
// it; both the old bounds and the new ones need repainting.
void Label::SetCaption(std::wstring caption) {
  Invalidate();
  caption_ = std::move(caption);
  FitToText();
  Invalidate();
}

// The new font handle replaces the old one, whose owner releases it. The same double invalidation
// as SetCaption follows.
void Label::SetFont(const FontSpec& font) {
  Invalidate();
  font_ = font;
  fontHandle_ = CreateFontFor(font_);
  FitToText();
  Invalidate();
}

// Text is measured on a screen DC with the label's font selected, and that font is created here if
// SetFont was never called. For example, with AutoSize and no WordWrap, a caption measuring 24
// pixels in a font 13 pixels high gives Width 24 and Height 13.
void Label::FitToText() {
  lines_.clear();
  if (!fontHandle_) fontHandle_ = CreateFontFor(font_);
  const win32::WindowDc screen;
  SelectionGuard font(screen.get(), fontHandle_.get());
  const auto widthOf = [&screen](std::wstring_view text) {
    SIZE extent{};
    GetTextExtentPoint32W(screen.get(), text.data(), static_cast<int>(text.size()), &extent);
    return static_cast<int>(extent.cx);
  };
  TEXTMETRICW metrics{};
  GetTextMetricsW(screen.get(), &metrics);
  lineHeight_ = metrics.tmHeight;
  // With WordWrap, the width stays as set and the caption is broken to fit it. Otherwise the whole
  // caption is one line, and an empty caption gives no lines.
  if (WordWrap) {
    lines_ = BreakIntoLines(caption_, Width, widthOf);
  } else if (!caption_.empty()) {
    lines_.push_back(caption_);
  }
  // Without AutoSize, the lines are still recomputed but the bounds are kept.
  if (!AutoSize) return;
  const int bottom = Top + Height;
  if (!WordWrap) Width = lines_.empty() ? 0 : widthOf(caption_);
  // An empty unwrapped label keeps the height of one line (its width is 0), while an empty wrapped
  // label collapses to 0. For example, three wrapped lines of 13 pixels give a height of 39.
  Height = lines_.empty() && WordWrap ? 0 : lineHeight_ * std::max<int>(1, static_cast<int>(lines_.size()));
  // This keeps the bottom edge fixed. With Top 250 and Height 14 the bottom is 264; three lines of
  // 13 pixels then make Height 39 and Top 225.
  if (GrowsUpward) Top = bottom - Height;
}

// Only the colour changes, so no refit is needed, and an unchanged colour skips the repaint.
void Label::SetFontColor(Color color) {
  if (font_.FontColor == color) return;
  font_.FontColor = color;
  Invalidate();
}

// Each line is drawn single-line at the top of a rectangle whose top moves down by lineHeight_,
// while its bottom stays at the label's bottom, so DrawTextW clips the text to the label.
// DT_NOPREFIX keeps an ampersand literal.
void Label::Paint(HDC dc) {
  const RECT bounds = BoundsRect();
  if (Background != kNoColor) FillSolid(dc, bounds, Background);
  SelectionGuard font(dc, fontHandle_.get());
  SetBkMode(dc, TRANSPARENT);
  SetTextColor(dc, ColorToRgb(font_.FontColor));
  RECT line = bounds;
  for (const std::wstring& text : lines_) {
    DrawTextW(dc, text.c_str(), static_cast<int>(text.size()), &line, DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
    line.top += lineHeight_;
  }
}

// The guards are destroyed in reverse order of declaration, so the brush is deselected before its
// owner deletes it.
void Shape::Paint(HDC dc) {
  UniqueBrush brush(CreateSolidBrush(ColorToRgb(BrushColor)));
  SelectionGuard selectBrush(dc, brush.get());
  SelectionGuard selectPen(dc, GetStockObject(BLACK_PEN));
  Rectangle(dc, Left, Top, Left + Width, Top + Height);
}

void Shaper::SetPicture(win32::UniqueBitmap picture) {
  if (!picture) return;
  picture_ = std::move(picture);
  Invalidate();
}

// The bitmap is copied from its top-left corner, cut to the smaller of the control's size and the
// bitmap's size in each direction. For example, a 500x200 bitmap in a 400x300 control paints an
// area of 400x200. With no picture, nothing is drawn and what lies beneath shows.
void Shaper::Paint(HDC dc) {
  if (!picture_) return;
  UniqueDc source(CreateCompatibleDC(dc));
  SelectionGuard select(source.get(), picture_.get());
  BITMAP info{};
  GetObjectW(picture_.get(), sizeof info, &info);
  BitBlt(dc, Left, Top, std::min<int>(Width, info.bmWidth), std::min<int>(Height, info.bmHeight), source.get(), 0, 0,
         SRCCOPY);
}

// ---- windowed controls

WinControl::WinControl(Form& owner) : Control(owner) {
  // The lambda calls the virtual WndProc through this only when a message arrives, so overrides
  // such as Form::WndProc are reached even though it is set in the base constructor.
  WindowProc = [this](Message& message) { WndProc(message); };
}

WinControl::~WinControl() {
  // There is nothing to do for a window that was never created, or one already destroyed, because
  // WM_NCDESTROY clears handle_.
  if (!handle_) return;
  // Detach first: the window must not call back into a half-destroyed object.
  subclass_.Remove();
  ClassProcedure::Detach(handle_);
  DestroyWindow(handle_);
}

// Only BUTTON is treated as a system class. For a class registered here, this is passed as the
// creation parameter, and ClassMessage sets handle_ at WM_NCCREATE during CreateWindowExW. A
// BUTTON window gets its handle after creation, and it reaches WindowProc only once the subclass
// is installed.
void WinControl::CreateHandle(const wchar_t* className, const wchar_t* text, DWORD style, DWORD exStyle, HWND parent) {
  const bool systemClass = lstrcmpiW(className, L"BUTTON") == 0;
  const HWND window = CreateWindowExW(exStyle, className, text, style, Left, Top, Width, Height, parent, nullptr,
                                      GetModuleHandleW(nullptr), systemClass ? nullptr : this);
  if (!window) return;
  if (systemClass) {
    handle_ = window;
    // If subclassing fails, the window is destroyed rather than left with messages that would
    // bypass WindowProc.
    if (!subclass_.Install(window)) {
      handle_ = nullptr;
      DestroyWindow(window);
      return;
    }
  }
  // DEFAULT_GUI_FONT replaces the font the window would otherwise draw its text in.
  SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
}

WinControl* WinControl::FromSubclassedWindow(HWND window) { return decltype(subclass_)::OwnerOf(window); }

// handle_ must be set before Receive runs, because DefaultHandler passes it to DefWindowProcW, and
// WM_NCCREATE needs a nonzero result from DefWindowProcW for the window to be created.
LRESULT WinControl::ClassMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  if (msg == WM_NCCREATE) handle_ = window;
  Message message{msg, wParam, lParam};
  Receive(message);
  return message.Result;
}

// Every message of the control's window, from either route.
void WinControl::Receive(Message& message) {
  // The flag is cleared before the message is handled, so an InvalidateOnce made while painting
  // asks for a further repaint.
  if (message.Msg == WM_PAINT) repaintPending_ = false;
  WindowProc(message);
  // WM_NCDESTROY is the window's last message. After it, the destructor does not destroy the
  // window again and InvalidateOnce does nothing.
  if (message.Msg == WM_NCDESTROY) handle_ = nullptr;
}

void WinControl::RegisterWindowClass(const wchar_t* className, UINT style) {
  RegisterClassOnce(className, &ClassProcedure::Procedure, style);
}

void WinControl::WndProc(Message& message) { message.Result = DefaultHandler(message); }

// Returning 1 for WM_ERASEBKGND tells the system the background was erased. As a result, nothing
// is drawn between the invalidation and Paint.
bool WinControl::HandleOwnPainting(Message& message) {
  if (message.Msg == WM_PAINT) {
    Paint();
    return true;
  }
  if (message.Msg == WM_ERASEBKGND) {
    message.Result = 1;
    return true;
  }
  return false;
}

// The flag is set only when InvalidateRect succeeded, and Receive clears it at WM_PAINT. For
// example, three calls before the next paint produce one invalidation.
void WinControl::InvalidateOnce() {
  if (repaintPending_ || !handle_) return;
  repaintPending_ = InvalidateRect(handle_, nullptr, FALSE) != FALSE;
}

LRESULT WinControl::DefaultHandler(const Message& message) {
  if (subclass_.Window()) return subclass_.CallNext(message);
  return DefWindowProcW(handle_, message.Msg, message.WParam, message.LParam);
}

// The fields are updated even before there is a window, so that CreateHandle later uses them.
// SWP_NOZORDER keeps the z-order that creation order set.
void WinControl::SetBounds(int left, int top, int width, int height) {
  Left = left, Top = top, Width = width, Height = height;
  if (handle_) SetWindowPos(handle_, nullptr, left, top, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

Button::Button(Form& owner, int left, int top, int width, int height, const wchar_t* caption) : WinControl(owner) {
  Left = left, Top = top, Width = width, Height = height;
  // The form's window must already exist, because it is the button's parent.
  CreateHandle(L"BUTTON", caption, WS_CHILD | WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON, 0, owner.Handle());
}

void Button::Notified(UINT code) {
  // Other button notifications are ignored, and a click with no OnClick set does nothing.
  if (code == BN_CLICKED && OnClick) OnClick();
}

// ---- timer

Timer::Timer(UINT interval) : interval_(interval) {
  // The window is never shown, and its only job here is to receive WM_TIMER. this is passed as the
  // creation parameter for TimerProcedure.
  RegisterClassOnce(kTimerClass, &TimerProcedure::Procedure);
  window_.reset(
      CreateWindowExW(0, kTimerClass, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, GetModuleHandleW(nullptr), this));
}

// The timer is killed and the procedure detached here; the window itself is destroyed afterwards,
// when window_ is destroyed as a member after this body.
Timer::~Timer() {
  if (window_) {
    KillTimer(window_.get(), kTimerId);
    TimerProcedure::Detach(window_.get());
  }
}

void Timer::SetEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  // SetTimer on a running id starts its interval afresh. Stopping is left to the next WM_TIMER,
  // which finds the timer disabled: that keeps a server round trip out of the mouse hook.
  if (enabled) SetTimer(window_.get(), kTimerId, interval_, nullptr);
}

// The first tick after SetEnabled(false) kills the system timer instead of calling OnTimer.
// Re-enabling before that tick calls SetTimer again, which restarts the interval.
LRESULT Timer::TimerMessage(HWND window, UINT msg, WPARAM wParam, LPARAM lParam) {
  const Message message{msg, wParam, lParam};
  if (message.Msg == WM_TIMER && message.TimerId() == kTimerId) {
    if (!enabled_) {
      KillTimer(window, kTimerId);
    } else if (OnTimer) {
      OnTimer();
    }
    return 0;
  }
  return DefWindowProcW(window, msg, wParam, lParam);
}

// ---- form

Form::Form() : WinControl(*this) {}

// Setting closing_ turns any later Close into a no-op, so OnClose never runs while the form is
// being torn down.
Form::~Form() {
  closing_ = true;
  graphicControls_.clear();
}

// Width and Height are the client size because WS_POPUP has no frame. Centring uses the screen
// size: for example, 400x300 on a 1920x1080 screen gives Left 760 and Top 390. The window property
// set afterwards lets Dispatch find this form from any of its windows.
void Form::CreateWindowFor(const wchar_t* className, int clientWidth, int clientHeight) {
  RegisterWindowClass(className);
  // Borderless: the client area is the whole window.
  Width = clientWidth;
  Height = clientHeight;
  Left = (GetSystemMetrics(SM_CXSCREEN) - clientWidth) / 2;
  Top = (GetSystemMetrics(SM_CYSCREEN) - clientHeight) / 2;
  const DWORD exStyle = TheApplication().MainFormOnTaskBar ? WS_EX_APPWINDOW : 0;
  CreateHandle(className, L"", WS_POPUP | WS_CLIPCHILDREN | WS_SYSMENU | WS_MINIMIZEBOX, exStyle, nullptr);
  SetPropW(Handle(), kFormProperty, this);
}

void Form::Show() {
  ShowWindow(Handle(), SW_SHOW);
  // UpdateWindow paints the form at once instead of waiting for the queued WM_PAINT.
  UpdateWindow(Handle());
}

void Form::SetCaption(const std::wstring& caption) { SetWindowTextW(Handle(), caption.c_str()); }

// The buffer has room for the terminator, and the string is then cut to the count GetWindowTextW
// actually copied, which may be less than the length reported.
std::wstring Form::Caption() const {
  std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(Handle())) + 1, L'\0');
  text.resize(static_cast<std::size_t>(GetWindowTextW(Handle(), text.data(), static_cast<int>(text.size()))));
  return text;
}

// closing_ guards against re-entry. WM_CLOSE also comes here, and once OnClose has started, any
// further call does nothing. A form without a window does nothing either.
void Form::Close() {
  if (closing_ || !Handle()) return;
  closing_ = true;
  if (OnClose) OnClose();
  DestroyWindow(Handle());
}

POINT Form::ClientOrigin() const {
  POINT origin{0, 0};
  ClientToScreen(Handle(), &origin);
  return origin;
}

// The search runs in reverse creation order, so the control painted last, which is on top, wins.
// At a point covered by both a full-size background Shaper and a later Label, the Label is found.
GraphicControl* Form::GraphicControlAt(POINT point) const {
  for (auto it = graphicControls_.rbegin(); it != graphicControls_.rend(); ++it) {
    const RECT bounds = (*it)->BoundsRect();
    if (PtInRect(&bounds, point)) return *it;
  }
  return nullptr;
}

// The area's top-left corner becomes the DC's origin, so controls paint in client coordinates. For
// example, the area (350,150)-(358,170) puts client point (350,150) at DC pixel (0,0). Only
// controls that meet the area are painted, in creation order, so later controls cover earlier
// ones.
void Form::PaintBackground(HDC dc, const RECT& area) {
  POINT oldOrigin;
  SetWindowOrgEx(dc, area.left, area.top, &oldOrigin);
  FillSolid(dc, area, FormColor);
  for (GraphicControl* control : graphicControls_) {
    RECT bounds = control->BoundsRect(), overlap;
    if (IntersectRect(&overlap, &bounds, &area)) control->Paint(dc);
  }
  // The old origin is restored so the caller's DC keeps its own origin after this returns.
  SetWindowOrgEx(dc, oldOrigin.x, oldOrigin.y, nullptr);
}

void Form::Paint() {
  // WS_CLIPCHILDREN keeps the windowed children out of this paint, so only the background and the
  // graphic controls are drawn here.
  win32::BufferedPaint paint(Handle());
  if (paint) PaintBackground(paint.dc(), paint.area());
}

void Form::WndProc(Message& message) {
  // Paint and erase messages are handled first. Everything else that the cases below do not finish
  // goes to the default procedure at the end.
  if (HandleOwnPainting(message)) return;
  switch (message.Msg) {
    case WM_LBUTTONDOWN: {
      // Only a graphic control that asks for it starts a drag. Presses on windowed children go to
      // the child's own window and never arrive here.
      if (GraphicControl* control = GraphicControlAt(message.Point()); control && control->MovesWindow()) {
        // As a press on a title bar would: the system's move loop, which keeps dispatching messages.
        ReleaseCapture();
        SendMessageW(Handle(), WM_SYSCOMMAND, SC_MOVE | HTCAPTION, 0);
        // Returning keeps the press away from the default procedure. SendMessageW comes back only
        // when the move loop has ended.
        return;
      }
      break;
    }
    case WM_COMMAND:
      // The control (and a skin on it) is still inside the message that raised the notification,
      // and what the notification sets off may destroy them: it runs from the message loop.
      if (message.CommandWindow()) {
        // WParam and LParam travel unchanged, carrying the control's window and the notification
        // code.
        PostMessageW(Handle(), ControlNotificationMessage(), message.WParam, message.LParam);
        return;
      }
      break;
    case WM_CLOSE:
      // Close runs OnClose before destroying the window, so the default procedure, which would
      // destroy the window without OnClose, is not reached.
      Close();
      return;
    case WM_DESTROY:
      // The property is removed while the window still exists, so from then on Dispatch finds no
      // form for it.
      RemovePropW(Handle(), kFormProperty);
      // Only the main form's destruction ends Run's loop; any other form simply goes away.
      if (TheApplication().MainForm() == this) PostQuitMessage(0);
      break;
    default:
      // A registered message id is not a constant, so it is matched here rather than as a case
      // label.
      if (message.Msg == ControlNotificationMessage()) {
        // Found again by its window: a control destroyed meanwhile is not found.
        if (WinControl* control = WinControl::FromSubclassedWindow(message.CommandWindow())) {
          control->Notified(message.CommandCode());
        }
        return;
      }
      break;
  }
  WinControl::WndProc(message);
}

// ---- application

Application& TheApplication() {
  // The function-local static is built on the first call and destroyed at program exit, together
  // with the main form it owns.
  static Application application;
  return application;
}

Application::~Application() = default;

void Application::Initialize() { SetProcessDPIAware(); }

void Application::Run() {
  // With no main form, or one whose window was not created, Run returns without a loop.
  if (!mainForm_ || !mainForm_->Handle()) return;
  mainForm_->Show();
  // GetMessageW returns 0 for WM_QUIT and -1 on error, and either one ends the loop.
  MSG msg;
  while (GetMessageW(&msg, nullptr, 0, 0) > 0) Dispatch(msg);
}

void Application::Dispatch(MSG& message) {
  // Only key downs aimed at a window are checked. The form is found from the window's root
  // ancestor, so a key on a button reaches that button's form. A consumed key is neither
  // translated nor dispatched, so no WM_CHAR follows it.
  if ((message.message == WM_KEYDOWN || message.message == WM_SYSKEYDOWN) && message.hwnd) {
    auto* form = static_cast<Form*>(GetPropW(GetAncestor(message.hwnd, GA_ROOT), kFormProperty));
    if (form && form->OnShortcut && form->OnShortcut(message)) return;
  }
  TranslateMessage(&message);
  DispatchMessageW(&message);
}

// The caption is the executable's file name without its directory or extension: a path ending in
// \tool.exe gives "tool". With no separator, find_last_of returns npos, and npos + 1 wraps to 0,
// which keeps the whole name.
void Application::ShowException(const std::wstring& message) {
  wchar_t path[MAX_PATH] = L"";
  GetModuleFileNameW(nullptr, path, MAX_PATH);
  std::wstring title = path;
  title = title.substr(title.find_last_of(L"\\/") + 1);
  if (const auto dot = title.find_last_of(L'.'); dot != std::wstring::npos) title.resize(dot);
  MessageBoxW(nullptr, message.c_str(), title.c_str(), MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}

}  // namespace forms
