/*
 * Maps registry calls to one storage item per key. KeyDocument puts a header before the item's
 * text so that regfile can parse it; WriteValue changes the parsed document, renders it whole and
 * strips the header before storing. Nothing is cached here, so each read or write fetches the item
 * anew.
 */
#include "platform/web/StorageRegistry.h"

#include "platform/RegistryText.h"
#include "platform/web/Browser.h"

namespace web {

namespace {

constexpr const char* Root = "HKCU\\";

// An item's text read as the body of the key's section in a file of the
// registry editor's.
std::string DocumentHead(const std::string& key) {
  return "Windows Registry Editor Version 5.00\n\n[HKEY_CURRENT_USER\\" + key + "]\n";
}

std::optional<regfile::Document> KeyDocument(const std::string& key, std::string* itemName = nullptr) {
  const std::optional<std::string> name = browser::StorageName(StorageItemName(key));
  if (!name) return std::nullopt;
  const std::optional<std::string> text = browser::StorageText(*name);
  if (!text) return std::nullopt;
  // Set before parsing, so a caller can tell unreadable text (name filled) from a missing item
  // (name empty).
  if (itemName) *itemName = *name;
  return regfile::Parse(DocumentHead(key) + *text);
}

}  // namespace

std::string StorageItemName(const std::string& key) { return Root + key; }

bool StorageRegistry::KeyExists(const std::string& key) {
  if (browser::StorageName(StorageItemName(key))) return true;
  // A key with keys below it exists too.
  for (const std::string& name : browser::StorageNames()) {
    // 5 is the length of Root. The rest must be longer than key: "Software\Velthorn" (17) shows
    // that "Software" (8) exists.
    if (name.size() > 5 && SameRegistryName(name.substr(0, 5), Root) && name.size() - 5 > key.size() &&
        IsSameOrBelow(name.substr(5), key))
      return true;
  }
  return false;
}

bool StorageRegistry::CreateKey(const std::string& key) {
  // An existing item keeps its values; only a new one starts empty.
  if (browser::StorageName(StorageItemName(key))) return true;
  return browser::SetStorageText(StorageItemName(key), "");
}

std::optional<RegValue> StorageRegistry::ReadValue(const std::string& key, const std::string& name) {
  const std::optional<regfile::Document> document = KeyDocument(key);
  if (!document) return std::nullopt;
  return regfile::FindValue(*document, key, name);
}

bool StorageRegistry::WriteValue(const std::string& key, const std::string& name, const RegValue& value) {
  std::string item;
  std::optional<regfile::Document> document = KeyDocument(key, &item);
  // An item that is not the editor's text any more is written afresh.
  if (!document && !item.empty()) document = regfile::Parse(DocumentHead(key));
  // Without an item for the key this fails: CreateKey has to come first.
  if (!document || !regfile::SetValue(*document, key, name, value)) return false;
  const std::string text = regfile::Render(*document);
  const std::string head = DocumentHead(key);
  // The header must come back unchanged, or cutting it off by length would damage the values.
  return text.compare(0, head.size(), head) == 0 && browser::SetStorageText(item, text.substr(head.size()));
}

}  // namespace web
