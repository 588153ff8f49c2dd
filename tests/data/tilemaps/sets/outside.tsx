<?xml version="1.0"?>
<tileset name="tiles" tilewidth="4" tileheight="4">
  <image source="tiles.png" width="16" height="8"/>
  <tile id="1"><properties><property name="solid" value="yes"/></properties></tile>
  <tile id="4"><properties><property name="kind" value="water"/></properties></tile>
</tileset>
