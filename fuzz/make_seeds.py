#!/usr/bin/env python3
"""Writes the seed inputs of the fuzz targets into fuzz/corpus/<target>/ (run from anywhere).

ZIP seeds are built here rather than by hand: a zip-slip entry, a symlink entry, an entry whose
headers claim 4 GiB, a bad CRC, an encrypted-looking entry, and plain ones.
"""
import io
import json
import os
import struct
import zipfile
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus")


def write(target, name, data):
    folder = os.path.join(ROOT, target)
    os.makedirs(folder, exist_ok=True)
    if isinstance(data, str):
        data = data.encode()
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def archive(entries, method=zipfile.ZIP_DEFLATED):
    """entries: (name, bytes) or (ZipInfo, bytes); fixed times so the seeds do not change."""
    out = io.BytesIO()
    with zipfile.ZipFile(out, "w", method) as z:
        for name, data in entries:
            info = name if isinstance(name, zipfile.ZipInfo) else zipfile.ZipInfo(name, (2020, 1, 1, 0, 0, 0))
            info.compress_type = method
            z.writestr(info, data)
    return bytearray(out.getvalue())


def central(data):
    """Offset of the first central directory header."""
    return data.index(b"PK\x01\x02")


def symlink_entry():
    info = zipfile.ZipInfo("link", (2020, 1, 1, 0, 0, 0))
    info.create_system = 3  # Unix: the mode bits below mean a symlink
    info.external_attr = (0o120777 << 16)
    return archive([("a.txt", b"a"), (info, b"../../../etc/passwd")])


def huge_entry():
    data = archive([("big.bin", b"x" * 64)], zipfile.ZIP_STORED)
    # Uncompressed size in the local header (offset 22) and the central header (offset 24).
    struct.pack_into("<I", data, 22, 0xFFFFFFFF)
    struct.pack_into("<I", data, central(data) + 24, 0xFFFFFFFF)
    struct.pack_into("<I", data, central(data) + 20, 0xFFFFFFF0)
    return data


def bad_crc():
    data = archive([("a.txt", b"hello world")])
    struct.pack_into("<I", data, 14, 0x12345678)
    struct.pack_into("<I", data, central(data) + 16, 0x12345678)
    return data


def encrypted_flag():
    data = archive([("a.txt", b"hello")], zipfile.ZIP_STORED)
    struct.pack_into("<H", data, 6, 1)  # the "encrypted" bit, with no encryption header
    struct.pack_into("<H", data, central(data) + 8, 1)
    return data


def zips():
    plain = archive([("dir/", b""), ("dir/a.txt", b"hello"), ("b.lua", b"return 1")])
    no_folders = archive([("x/y/z.txt", b"deep")])
    slip = archive([("ok.txt", b"ok"), ("../evil.txt", b"evil"), ("../../evil2.txt", b"evil"),
                    ("/abs.txt", b"abs"), ("a\\..\\..\\win.txt", b"win")])
    return {"plain.zip": plain, "no_folders.zip": no_folders, "zip_slip.zip": slip, "symlink.zip": symlink_entry(),
            "huge_size.zip": huge_entry(), "bad_crc.zip": bad_crc(), "encrypted_flag.zip": encrypted_flag(),
            "empty": b"", "truncated.zip": plain[: len(plain) // 2]}


def bundles():
    manifest = {"format": 1, "kind": "assets", "name": "ui_main", "dependencies": [],
                "assets": [{"name": "Panel", "type": "template", "entry": "Panel.json"},
                           {"name": "notes", "type": "text", "entry": "notes.txt"},
                           {"name": "mat", "type": "material", "entry": "mat.json"}]}
    panel = {"name": "Panel", "components": [{"type": "UIWidget", "fields": {"depth": 2}}], "children": []}
    material = {"shader": "Unlit/Transparent", "renderQueue": 3000, "colors": {"_Color": [1, 1, 1, 1]}}
    good = archive([("bundle.json", json.dumps(manifest)), ("Panel.json", json.dumps(panel)),
                    ("notes.txt", "hi"), ("mat.json", json.dumps(material))])
    lua = archive([("bundle.json", '{"kind": "lua", "keys": "0011"}'), ("main.lua", "print(1)")])
    bad_format = archive([("bundle.json", '{"format": "one", "kind": "assets", "assets": []}')])
    self_ref = archive([("bundle.json", json.dumps({"format": 1, "kind": "assets", "assets": [
        {"name": "m", "type": "material", "entry": "m.json"}]})),
        ("m.json", json.dumps({"shader": "x", "textures": {"_MainTex": "m"}}))])
    return {"assets.bundle": good, "lua.bundle": lua, "bad_format.bundle": bad_format,
            "self_reference.bundle": self_ref, "huge_size.bundle": huge_entry()}


def texts():
    md5 = "0123456789abcdef0123456789abcdef"
    return {
        "host_profile": {
            "desktop.json": json.dumps({"SDKHelper": {"GetNowUpdateAddr1": "http://127.0.0.1:6060/x/",
                                                      "GetPlatformId": "1", "GetNowSDKType": 3},
                                        "VideoTool": {"type": -1},
                                        "device": {"platform": "Android", "screenWidth": 1280}}),
            "device_wrong_type.json": '{"device": {"screenWidth": "wide"}}',
            "array.json": "[1, 2]",
            "not_json": "<html>",
        },
        "object_template": {
            "panel.json": json.dumps({"name": "Panel", "active": True, "layer": 5, "position": [0, 0, 0],
                                      "components": [{"type": "UIPanel", "fields": {"depth": 1}},
                                                     {"type": "UILabel", "fields": {"text": "hi"}}],
                                      "children": [{"name": "Child", "scale": [1, 1, 1]}]}),
            "active_not_bool.json": '{"name": "A", "active": "yes"}',
            "unknown_component.json": '{"name": "A", "components": [{"type": "Nope"}]}',
            "wrong_field_type.json": '{"name": "A", "components": [{"type": "UILabel", "fields": {"text": 5}}]}',
            "builtin_template.json": '{"name": "A", "children": [{"template": "No/Such/Path"}]}',
            "deep.json": '{"children": [' * 40 + '{}' + ']}' * 40,
        },
        "bundle_table": {
            "table.txt": json.dumps({"ResInfo": {"ui_main": {"AssetName": "ui_main", "SubAsset": ["Panel"],
                                                             "DependenciesAsset": ["atlas"]}, "gone": None},
                                     "AtlasList": ["atlas"], "SpriteList": [], "UIObjList": ["ui_main"],
                                     "SpineList": [], "TexList": []}),
            "self_dependency.txt": '{"ResInfo": {"a": {"AssetName": "a", "DependenciesAsset": ["a"]}}}',
            "wrong_types.txt": '{"ResInfo": {"a": {"SubAsset": "x"}}, "AtlasList": 3}',
            "empty": "",
        },
        "deploy_settings": {
            "keys.json": '{"http_key": "0x3B5E9A17C4D2086F", "file_key": 1234, '
                         '"aes_key_text": "Qn7dR2vLx9TbW4kZ", "aes_iv_text": "h8Fs3PqJ6mYc1XeV"}',
            "bad_key.json": '{"http_key": "0xZZ", "aes_iv_text": "short"}',
            "unknown.json": '{"other": 1}',
            "negative.json": '{"file_key": -1}',
        },
        "update_lists": {
            "files.txt": f"a.lua|{md5}\nb/c.png|{md5.upper()}|12\r\nversion.txt|{md5}",
            "repeated.txt": f"a|{md5}\n\na|{md5}\n",
            "quick.txt": "v2/a.zip\n v2/b.zip \r\n",
            "slip.txt": "a.zip\n../evil.zip\n/abs.zip\n",
            "quickList.txt": "v1\nv2\n",
        },
        "startup_replies": {
            "ci.json": '{"url": "http://127.0.0.1:1/a,http://127.0.0.1:2/b", "server": 3, "isExamine": 0, '
                       '"everyParam": "x"}',
            "should.json": '{"notice": "n", "android_url": "http://127.0.0.1:1/", "android_version": "1.2.3", '
                           '"android_isForce": 1, "android_forceURl": null}',
            "out_of_range.json": '{"server": 99999999999}',
            "wrong_type.json": '{"android_isForce": "1"}',
            "html": "<html></html>",
        },
    }


def main():
    for name, data in zips().items():
        write("zip_reader", name, data)
        write("unzip", name, data)
    for name, data in bundles().items():
        write("asset_bundle", name, data)
    for target, seeds in texts().items():
        for name, data in seeds.items():
            write(target, name, data)


if __name__ == "__main__":
    main()
