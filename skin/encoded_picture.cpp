#include "skin/encoded_picture.h"

#include <wincodec.h>

#include <limits>

#include "win32/com.h"

namespace skin {

Pixels DecodePicture(std::span<const std::byte> encoded) {
  if (encoded.empty() || encoded.size() > std::numeric_limits<DWORD>::max()) return {};
  // The apartment outlives every interface below: they are declared after it.
  const win32::ComApartment apartment;
  if (!apartment.Usable()) return {};
  win32::ComPtr<IWICImagingFactory> factory;
  if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                              factory.OutVoid())))
    return {};
  win32::ComPtr<IWICStream> stream;
  // The stream only reads the bytes; the cast is what the call's signature asks for.
  if (FAILED(factory->CreateStream(stream.Out())) ||
      FAILED(stream->InitializeFromMemory(reinterpret_cast<BYTE*>(const_cast<std::byte*>(encoded.data())),
                                          static_cast<DWORD>(encoded.size()))))
    return {};
  win32::ComPtr<IWICBitmapDecoder> decoder;
  win32::ComPtr<IWICBitmapFrameDecode> frame;
  if (FAILED(factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.Out())) ||
      FAILED(decoder->GetFrame(0, frame.Out())))
    return {};
  UINT width = 0, height = 0;
  if (FAILED(frame->GetSize(&width, &height)) || width == 0 || height == 0 || width > kLargestPictureSide ||
      height > kLargestPictureSide)
    return {};
  // Whatever the stored format, the pixels come out as B, G, R and a spare byte: 0x00RRGGBB.
  win32::ComPtr<IWICFormatConverter> converter;
  if (FAILED(factory->CreateFormatConverter(converter.Out())) ||
      FAILED(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppBGR, WICBitmapDitherTypeNone, nullptr, 0.0,
                                   WICBitmapPaletteTypeCustom)))
    return {};
  Pixels pixels{static_cast<int>(width), static_cast<int>(height),
                std::vector<std::uint32_t>(static_cast<std::size_t>(width) * height)};
  const UINT stride = width * 4;
  if (FAILED(converter->CopyPixels(nullptr, stride, stride * height, reinterpret_cast<BYTE*>(pixels.rgb.data()))))
    return {};
  for (std::uint32_t& p : pixels.rgb) p &= 0xFFFFFFu;
  return pixels;
}

std::span<const std::byte> ResourceBytes(HMODULE module, const wchar_t* name) {
  // A module's resources live as long as the module: nothing here is released.
  const HRSRC found = FindResourceW(module, name, MAKEINTRESOURCEW(10));  // RT_RCDATA
  if (!found) return {};
  const HGLOBAL loaded = LoadResource(module, found);
  const void* bytes = loaded ? LockResource(loaded) : nullptr;
  const DWORD size = SizeofResource(module, found);
  if (!bytes || size == 0) return {};
  return {static_cast<const std::byte*>(bytes), size};
}

}  // namespace skin
